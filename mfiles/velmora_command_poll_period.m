function [ms, varargout] = velmora_command_poll_period(device, command, varargin)
  %VELMORA_COMMAND_POLL_PERIOD  Polling period of a command of a Tango device.
  %   MS = VELMORA_COMMAND_POLL_PERIOD(DEV, NAME) gives the period at which command NAME is polled, in
  %   milliseconds (0 when it is not polled).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_poll_command('sys/tg_test/1', 'Status', 1000)
  %     >> ms = velmora_command_poll_period('sys/tg_test/1', 'Status')
  %     ms = 1000
  %     >> velmora_stop_poll_command('sys/tg_test/1', 'Status')
  %
  %
  %   See also VELMORA_POLL_COMMAND, VELMORA_IS_COMMAND_POLLED, VELMORA_LAST_ERROR.
  if nargin ~= 2 || nargout > 1 || ~ischar(device) || ~isrow(device) || ~ischar(command) || ~isrow(command)
    check_count(nargin, 2, 2);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
    command = name_arg(command, 'the command name');
  end
  try
    ms = velmora_engine('get_command_poll_period', device, command);
  catch err
    raise(err);
  end
end
