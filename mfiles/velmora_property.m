function [values, varargout] = velmora_property(device, name, varargin)
  %VELMORA_PROPERTY  Values of one property of a Tango device.
  %   VALUES = VELMORA_PROPERTY(DEV, NAME) gives the values of property NAME of device DEV from the
  %   Tango database as a 1-by-k cell of char rows; a 1-by-0 cell when it has none or does not exist,
  %   as VELMORA_PROPERTIES gives it. Names match in any letter case.
  %
  %   A failure raises an error with the identifier velmora:<reason>; a name that is not a non-empty
  %   text raises velmora:invalid_argument.
  %
  %   Example:
  %     >> velmora_put_property('sys/tg_test/1', 'velmora_example', {'1', 'two'});
  %     >> v = velmora_property('sys/tg_test/1', 'velmora_example');
  %     >> disp(v{2})
  %     two
  %     >> velmora_delete_property('sys/tg_test/1', 'velmora_example')
  %
  %
  %   See also VELMORA_PUT_PROPERTY, VELMORA_PROPERTIES, VELMORA_DELETE_PROPERTY, VELMORA_LAST_ERROR.
  check_count(nargin, 2, 2);
  if nargout > 1, check_outputs(nargout, 1); end
  try
    p = velmora_engine('get_property', name_arg(device, 'the device name'), property_name(name));
  catch err
    raise(err);
  end
  values = p.value;
  % The engine gives [] for a property without values.
  if isempty(values), values = cell(1, 0); end
end
