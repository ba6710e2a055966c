function varargout = velmora_stop_poll_command(device, command, varargin)
  %VELMORA_STOP_POLL_COMMAND  Stop polling a command of a Tango device.
  %   VELMORA_STOP_POLL_COMMAND(DEV, NAME) stops the polling of command NAME.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_poll_command('sys/tg_test/1', 'Status', 1000)
  %     >> velmora_stop_poll_command('sys/tg_test/1', 'Status')
  %     >> velmora_is_command_polled('sys/tg_test/1', 'Status')
  %     ans = 0
  %
  %
  %   See also VELMORA_POLL_COMMAND, VELMORA_LAST_ERROR.
  if nargin ~= 2 || nargout > 0 || ~ischar(device) || ~isrow(device) || ~ischar(command) || ~isrow(command)
    check_count(nargin, 2, 2);
    check_outputs(nargout, 0);
    device = name_arg(device, 'the device name');
    command = name_arg(command, 'the command name');
  end
  try
    velmora_engine('stop_poll_command', device, command);
  catch err
    raise(err);
  end
end
