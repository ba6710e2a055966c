function [polled, varargout] = velmora_is_command_polled(device, command, varargin)
  %VELMORA_IS_COMMAND_POLLED  Whether a command of a Tango device is polled.
  %   POLLED = VELMORA_IS_COMMAND_POLLED(DEV, NAME) is true when the device polls command NAME (false for a
  %   name it does not have).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_poll_command('sys/tg_test/1', 'Status', 1000)
  %     >> p = velmora_is_command_polled('sys/tg_test/1', 'Status')
  %     p = 1
  %     >> velmora_stop_poll_command('sys/tg_test/1', 'Status')
  %
  %
  %   See also VELMORA_POLL_COMMAND, VELMORA_COMMAND_POLL_PERIOD, VELMORA_LAST_ERROR.
  if nargin ~= 2 || nargout > 1 || ~ischar(device) || ~isrow(device) || ~ischar(command) || ~isrow(command)
    check_count(nargin, 2, 2);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
    command = name_arg(command, 'the command name');
  end
  try
    polled = velmora_engine('is_command_polled', device, command);
  catch err
    raise(err);
  end
end
