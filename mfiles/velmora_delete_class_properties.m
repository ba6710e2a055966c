function varargout = velmora_delete_class_properties(class_name, names, varargin)
  %VELMORA_DELETE_CLASS_PROPERTIES  Delete properties of a Tango class.
  %   VELMORA_DELETE_CLASS_PROPERTIES(CLASS, {N1, N2, ...}) deletes the properties named of the class
  %   CLASS (one that does not exist is no error). The database takes * in a name as a wildcard: it
  %   deletes every property the name matches.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_put_class_properties('TangoTest', struct('name', {'velmora_a', 'velmora_b'}, 'value', {{'1'}, {'x', 'y'}}))
  %     >> velmora_delete_class_properties('TangoTest', {'velmora_a', 'velmora_b'})
  %     >> p = velmora_class_properties('TangoTest', {'velmora_a', 'velmora_b'});
  %     >> numel([p.value])
  %     ans = 0
  %
  %
  %   See also VELMORA_DELETE_CLASS_PROPERTY, VELMORA_PUT_CLASS_PROPERTIES.
  check_count(nargin, 2, 2);
  if nargout > 0, check_outputs(nargout, 0); end
  class_name = name_arg(class_name, 'the class name');
  try
    velmora_engine('del_class_properties', class_name, property_names(names));
  catch err
    raise(err);
  end
end
