function varargout = velmora_put_attribute_properties(device, attribute, props, varargin)
  %VELMORA_PUT_ATTRIBUTE_PROPERTIES  Write properties of an attribute of a Tango device.
  %   VELMORA_PUT_ATTRIBUTE_PROPERTIES(DEV, ATTR, PROPS) writes the properties of PROPS, a struct
  %   array with the fields name (a text) and value (a 1-by-k cell of texts; {} for none, which
  %   deletes the property), for attribute ATTR of device DEV, keeping what was there: what the
  %   database cannot store is refused before anything is written (velmora:invalid_value), and a
  %   write the database refuses is undone, every property as it was (the error's message says so).
  %   The device reads its attribute properties when it starts (or on Init).
  %
  %   Only the properties named change, though the Tango database server deletes by patterns of
  %   the names ('_' and '%' in them match other characters): what else its delete reaches is
  %   written back as it was.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_put_attribute_properties('sys/tg_test/1', 'double_scalar', struct('name', 'velmora_example', 'value', {{'mm'}}))
  %     >> v = velmora_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example');
  %     >> disp(v{1})
  %     mm
  %     >> velmora_delete_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example')
  %
  %
  %   See also VELMORA_PUT_ATTRIBUTE_PROPERTY, VELMORA_ATTRIBUTE_PROPERTIES.
  check_count(nargin, 3, 3);
  if nargout > 0, check_outputs(nargout, 0); end
  device = name_arg(device, 'the device name');
  attribute = name_arg(attribute, 'the attribute name');
  props = property_structs(props);
  try
    velmora_engine('put_attribute_properties', device, attribute, props);
  catch err
    raise(err);
  end
end
