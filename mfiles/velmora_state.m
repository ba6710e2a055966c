function [name, code, varargout] = velmora_state(device, varargin)
  %VELMORA_STATE  State of a Tango device.
  %   NAME = VELMORA_STATE(DEV) gives the state of device DEV by name ('ON', 'RUNNING', 'FAULT'...;
  %   'UNKNOWN' for a code past the table); [NAME, CODE] = VELMORA_STATE(DEV) also its code.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> [name, code] = velmora_state('sys/tg_test/1')
  %     name = RUNNING
  %     code = 10
  %
  %
  %   See also VELMORA_STATUS, VELMORA_INFO, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 2 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 2);
    device = name_arg(device, 'the device name');
  end
  try
    s = velmora_engine('state', device);
  catch err
    raise(err);
  end
  name = s.name;
  code = s.value;
end
