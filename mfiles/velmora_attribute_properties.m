function [props, varargout] = velmora_attribute_properties(device, attribute, names, varargin)
  %VELMORA_ATTRIBUTE_PROPERTIES  Properties of an attribute of a Tango device.
  %   PROPS = VELMORA_ATTRIBUTE_PROPERTIES(DEV, ATTR) gives every property the Tango database has for
  %   attribute ATTR of device DEV (its configuration as set, a memorized value...),
  %   PROPS = VELMORA_ATTRIBUTE_PROPERTIES(DEV, ATTR, {N1, N2, ...}) those named, in the order asked:
  %   a 1-by-n struct with the fields name and value (a 1-by-k cell of texts, 1-by-0 for a property
  %   that has none or does not exist). Names match in any letter case. DEV is a device of the
  %   database TANGO_HOST names, named there (domain/family/member).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_put_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example', {'1', 'two'})
  %     >> p = velmora_attribute_properties('sys/tg_test/1', 'double_scalar', {'velmora_example', 'velmora_none'});
  %     >> fprintf('%s: %d values\n', p(1).name, numel(p(1).value), p(2).name, numel(p(2).value))
  %     velmora_example: 2 values
  %     velmora_none: 0 values
  %     >> velmora_delete_attribute_property('sys/tg_test/1', 'double_scalar', 'velmora_example')
  %
  %
  %   See also VELMORA_ATTRIBUTE_PROPERTY, VELMORA_PUT_ATTRIBUTE_PROPERTIES, VELMORA_ATTRIBUTE_CONFIG.
  check_count(nargin, 2, 3);
  if nargout > 1, check_outputs(nargout, 1); end
  args = {name_arg(device, 'the device name'), name_arg(attribute, 'the attribute name')};
  if nargin > 2, args{3} = property_names(names); end
  try
    props = velmora_engine('get_attribute_properties', args{:});
  catch err
    raise(err);
  end
end
