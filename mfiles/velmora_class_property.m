function [values, varargout] = velmora_class_property(class_name, name, varargin)
  %VELMORA_CLASS_PROPERTY  Values of one property of a Tango class.
  %   VALUES = VELMORA_CLASS_PROPERTY(CLASS, NAME) gives the values of property NAME of the class
  %   CLASS as a 1-by-k cell of texts (1-by-0 when it has none or does not exist).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> v = velmora_class_property('TangoTest', 'ProjectTitle');
  %     >> disp(v{1})
  %     TANGO Device Server for testing generic clients
  %
  %
  %   See also VELMORA_CLASS_PROPERTIES, VELMORA_PUT_CLASS_PROPERTY.
  check_count(nargin, 2, 2);
  if nargout > 1, check_outputs(nargout, 1); end
  class_name = name_arg(class_name, 'the class name');
  try
    p = velmora_engine('get_class_properties', class_name, {property_name(name)});
  catch err
    raise(err);
  end
  values = p.value;
end
