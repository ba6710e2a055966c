function values = velmora_property(device, name)
  %VELMORA_PROPERTY  Values of one property of a Tango device.
  %   VALUES = VELMORA_PROPERTY(DEV, NAME) gives the values of property NAME as a 1-by-k cell of texts
  %   ({} when it has none or does not exist).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_put_property('sys/tg_test/1', 'velmora_example', {'1', 'two'});
  %     v = velmora_property('sys/tg_test/1', 'velmora_example')
  %
  %   See also VELMORA_PUT_PROPERTY, VELMORA_PROPERTIES, VELMORA_DELETE_PROPERTY, VELMORA_LAST_ERROR.
  p = gateway(describe(device, 'property', name), 40, device, name);
  % No values (or no such property) reads as [] from the gateway: here as {}.
  values = p.value;
  if isempty(values), values = cell(1, 0); end
end
