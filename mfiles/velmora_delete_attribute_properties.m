function varargout = velmora_delete_attribute_properties(device, attribute, names, varargin)
  %VELMORA_DELETE_ATTRIBUTE_PROPERTIES  Delete properties of an attribute of a Tango device.
  %   VELMORA_DELETE_ATTRIBUTE_PROPERTIES(DEV, ATTR, {N1, N2, ...}) deletes the properties named of
  %   attribute ATTR of device DEV (one that does not exist is no error).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_put_attribute_properties('sys/tg_test/1', 'double_scalar', struct('name', {'velmora_a', 'velmora_b'}, 'value', {{'1'}, {'x', 'y'}}))
  %     >> velmora_delete_attribute_properties('sys/tg_test/1', 'double_scalar', {'velmora_a', 'velmora_b'})
  %     >> p = velmora_attribute_properties('sys/tg_test/1', 'double_scalar', {'velmora_a', 'velmora_b'});
  %     >> numel([p.value])
  %     ans = 0
  %
  %
  %   See also VELMORA_DELETE_ATTRIBUTE_PROPERTY, VELMORA_PUT_ATTRIBUTE_PROPERTIES.
  check_count(nargin, 3, 3);
  if nargout > 0, check_outputs(nargout, 0); end
  device = name_arg(device, 'the device name');
  attribute = name_arg(attribute, 'the attribute name');
  try
    velmora_engine('del_attribute_properties', device, attribute, property_names(names));
  catch err
    raise(err);
  end
end
