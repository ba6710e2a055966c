function [history, varargout] = velmora_command_history(device, command, depth, varargin)
  %VELMORA_COMMAND_HISTORY  Polled history of a command of a Tango device.
  %   HISTORY = VELMORA_COMMAND_HISTORY(DEV, CMD, DEPTH) gives the last DEPTH results the device
  %   polled of command CMD, oldest first: a 1-by-n struct with the fields time (a date number, UTC),
  %   value (as VELMORA_COMMAND gives it; [] for a run that failed) and error ('' or '<id>: <text>'
  %   for a run that failed). DEPTH is a whole number; the device gives at most the depth of its
  %   polling buffer.
  %
  %   ... = VELMORA_COMMAND_HISTORY(..., 'posix') gives the times as seconds since 1970; 'datetime'
  %   as datetime values in UTC (MATLAB only); 'datenum' is the default.
  %
  %   A failure raises an error with the identifier velmora:<reason> (velmora:API_CmdNotPolled for a
  %   command that is not polled).
  %
  %   Example:
  %     >> velmora_poll_command('sys/tg_test/1', 'Status', 500); pause(2)
  %     >> h = velmora_command_history('sys/tg_test/1', 'Status', 3);
  %     >> disp(h(1).value)
  %     The device is in RUNNING state.
  %     >> velmora_stop_poll_command('sys/tg_test/1', 'Status')
  %
  %
  %   See also VELMORA_POLL_COMMAND, VELMORA_ATTRIBUTE_HISTORY, VELMORA_LAST_ERROR.
  check_count(nargin, 3, 4);
  if nargout > 1, check_outputs(nargout, 1); end
  [option, as_datetime] = times_option(varargin{:});
  try
    history = velmora_engine('command_history_items', name_arg(device, 'the device name'), name_arg(command, 'the command name'), ...
                             number_arg(depth, 'the depth', 0), option{:});
  catch err
    raise(err);
  end
  if as_datetime, history = datetimes(history); end
end
