function [values, varargout] = velmora_attribute_property(device, attribute, name, varargin)
  %VELMORA_ATTRIBUTE_PROPERTY  Values of one property of an attribute of a Tango device.
  %   VALUES = VELMORA_ATTRIBUTE_PROPERTY(DEV, ATTR, NAME) gives the values of property NAME of
  %   attribute ATTR of device DEV as a 1-by-k cell of texts (1-by-0 when it has none or does not
  %   exist).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_put_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example', {'1', 'two'})
  %     >> v = velmora_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example');
  %     >> disp(v{2})
  %     two
  %     >> velmora_delete_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example')
  %
  %
  %   See also VELMORA_ATTRIBUTE_PROPERTIES, VELMORA_PUT_ATTRIBUTE_PROPERTY.
  check_count(nargin, 3, 3);
  if nargout > 1, check_outputs(nargout, 1); end
  device = name_arg(device, 'the device name');
  attribute = name_arg(attribute, 'the attribute name');
  try
    p = velmora_engine('get_attribute_properties', device, attribute, {property_name(name)});
  catch err
    raise(err);
  end
  values = p.value;
end
