function velmora_put_property(device, name, values)
  %VELMORA_PUT_PROPERTY  Write one property of a Tango device.
  %   VELMORA_PUT_PROPERTY(DEV, NAME, VALUES) writes property NAME with VALUES, a 1-by-k cell of texts
  %   (a single char row is one value; {} writes the property with no values).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_put_property('sys/tg_test/1', 'velmora_example', {'1', 'two'})
  %
  %   See also VELMORA_PROPERTY, VELMORA_DELETE_PROPERTY, VELMORA_LAST_ERROR.
  if ischar(values), values = {values}; end
  gateway(describe(device, 'property', name), 41, device, name, values);
end
