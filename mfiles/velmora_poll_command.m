function varargout = velmora_poll_command(device, command, ms, varargin)
  %VELMORA_POLL_COMMAND  Start polling a command of a Tango device.
  %   VELMORA_POLL_COMMAND(DEV, NAME, MS) makes the device poll command NAME every MS milliseconds (a
  %   real whole number; polling again changes the period).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_poll_command('sys/tg_test/1', 'Status', 1000)
  %     >> velmora_command_poll_period('sys/tg_test/1', 'Status')
  %     ans = 1000
  %     >> velmora_stop_poll_command('sys/tg_test/1', 'Status')
  %
  %
  %   See also VELMORA_STOP_POLL_COMMAND, VELMORA_COMMAND_HISTORY, VELMORA_POLLING_STATUS, VELMORA_LAST_ERROR.
  check_count(nargin, 3, 3);
  if nargout > 0, check_outputs(nargout, 0); end
  try
    velmora_engine('poll_command', name_arg(device, 'the device name'), name_arg(command, 'the command name'), ...
                   number_arg(ms, 'the period', 0, 'ms'));
  catch err
    raise(err);
  end
end
