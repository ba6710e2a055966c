function varargout = velmora_delete_attribute_property(device, attribute, name, varargin)
  %VELMORA_DELETE_ATTRIBUTE_PROPERTY  Delete one property of an attribute of a Tango device.
  %   VELMORA_DELETE_ATTRIBUTE_PROPERTY(DEV, ATTR, NAME) deletes property NAME of attribute ATTR of
  %   device DEV (one that does not exist is no error).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_put_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example', {'1', 'two'})
  %     >> velmora_delete_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example')
  %     >> numel(velmora_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example'))
  %     ans = 0
  %
  %
  %   See also VELMORA_DELETE_ATTRIBUTE_PROPERTIES, VELMORA_PUT_ATTRIBUTE_PROPERTY.
  check_count(nargin, 3, 3);
  if nargout > 0, check_outputs(nargout, 0); end
  device = name_arg(device, 'the device name');
  attribute = name_arg(attribute, 'the attribute name');
  try
    velmora_engine('del_attribute_properties', device, attribute, {property_name(name)});
  catch err
    raise(err);
  end
end
