function velmora_put_properties(device, props)
  %VELMORA_PUT_PROPERTIES  Write properties of a Tango device.
  %   VELMORA_PUT_PROPERTIES(DEV, PROPS) writes the properties of PROPS, a struct array with the fields
  %   name (a char row) and value (a 1-by-k cell of texts, k at least 1), in one call: when one element
  %   is refused, none is written.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_put_properties('sys/tg_test/1', struct('name', {'velmora_a', 'velmora_b'}, 'value', {{'1'}, {'x', 'y'}}))
  %
  %   See also VELMORA_PUT_PROPERTY, VELMORA_PROPERTIES, VELMORA_LAST_ERROR.
  gateway(describe(device), 38, device, props);
end
