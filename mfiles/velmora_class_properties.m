function [props, varargout] = velmora_class_properties(class_name, names, varargin)
  %VELMORA_CLASS_PROPERTIES  Properties of a Tango class.
  %   PROPS = VELMORA_CLASS_PROPERTIES(CLASS) gives every property the Tango database has for the
  %   class CLASS, PROPS = VELMORA_CLASS_PROPERTIES(CLASS, {N1, N2, ...}) those named, in the order
  %   asked: a 1-by-n struct with the fields name and value (a 1-by-k cell of texts, 1-by-0 for a
  %   property that has none or does not exist). Names match in any letter case.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> p = velmora_class_properties('TangoTest');
  %     >> disp(strjoin({p.name}, ', '))
  %     Description, doc_url, InheritedFrom, ProjectTitle
  %
  %
  %   See also VELMORA_CLASS_PROPERTY, VELMORA_PUT_CLASS_PROPERTIES, VELMORA_DELETE_CLASS_PROPERTIES.
  check_count(nargin, 1, 2);
  if nargout > 1, check_outputs(nargout, 1); end
  args = {name_arg(class_name, 'the class name')};
  if nargin > 1, args{2} = property_names(names); end
  try
    props = velmora_engine('get_class_properties', args{:});
  catch err
    raise(err);
  end
end
