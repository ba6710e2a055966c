function [props, varargout] = velmora_properties(device, names, varargin)
  %VELMORA_PROPERTIES  Properties of a Tango device.
  %   PROPS = VELMORA_PROPERTIES(DEV, {N1, N2, ...}) gives the properties named from the Tango database:
  %   a 1-by-n struct with the fields name and value (a 1-by-k cell of char rows; a 1-by-0 cell for a
  %   property that has no values or does not exist, as VELMORA_PROPERTY gives it), in the order asked.
  %   Names match in any letter case and come back as they were asked; * in a name is the database's
  %   wildcard. One name may be given as a char row; an empty list gives a 1-by-0 struct.
  %
  %   A failure raises an error with the identifier velmora:<reason>; a name that is not a non-empty
  %   text raises velmora:invalid_argument.
  %
  %   Example:
  %     >> velmora_put_property('sys/tg_test/1', 'velmora_example', {'1', 'two'})
  %     >> p = velmora_properties('sys/tg_test/1', {'velmora_example', 'velmora_none'});
  %     >> fprintf('%s: %d values\n', p(1).name, numel(p(1).value), p(2).name, numel(p(2).value))
  %     velmora_example: 2 values
  %     velmora_none: 0 values
  %     >> velmora_delete_property('sys/tg_test/1', 'velmora_example')
  %
  %
  %   See also VELMORA_PROPERTY, VELMORA_PUT_PROPERTIES, VELMORA_DELETE_PROPERTIES, VELMORA_LAST_ERROR.
  check_count(nargin, 2, 2);
  if nargout > 1, check_outputs(nargout, 1); end
  device = name_arg(device, 'the device name');
  names = property_names(names);
  if isempty(names)
    % The database refuses an empty list.
    props = reshape(struct('name', {}, 'value', {}), 1, 0);
    return;
  end
  try
    props = velmora_engine('get_properties', device, names);
  catch err
    raise(err);
  end
  none = cellfun('isempty', {props.value});
  if any(none), [props(none).value] = deal(cell(1, 0)); end
end
