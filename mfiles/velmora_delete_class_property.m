function varargout = velmora_delete_class_property(class_name, name, varargin)
  %VELMORA_DELETE_CLASS_PROPERTY  Delete one property of a Tango class.
  %   VELMORA_DELETE_CLASS_PROPERTY(CLASS, NAME) deletes property NAME of the class CLASS (one that
  %   does not exist is no error; * in NAME is the database's wildcard).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_put_class_property('TangoTest', 'velmora_example', {'1', 'two'})
  %     >> velmora_delete_class_property('TangoTest', 'velmora_example')
  %     >> numel(velmora_class_property('TangoTest', 'velmora_example'))
  %     ans = 0
  %
  %
  %   See also VELMORA_DELETE_CLASS_PROPERTIES, VELMORA_PUT_CLASS_PROPERTY.
  check_count(nargin, 2, 2);
  if nargout > 0, check_outputs(nargout, 0); end
  class_name = name_arg(class_name, 'the class name');
  try
    velmora_engine('del_class_properties', class_name, {property_name(name)});
  catch err
    raise(err);
  end
end
