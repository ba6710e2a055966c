function history = velmora_command_history(device, command, depth)
  %VELMORA_COMMAND_HISTORY  Polled history of a command of a Tango device.
  %   HISTORY = VELMORA_COMMAND_HISTORY(DEV, CMD, DEPTH) gives the last DEPTH results the device
  %   polled of command CMD: a 1-by-n struct with the fields time (a date number), value, failed
  %   (logical) and errors (the device's errors of a failed entry: reason, desc, origin, severity).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_poll_command('sys/tg_test/1', 'Status', 500); pause(2)
  %     h = velmora_command_history('sys/tg_test/1', 'Status', 3)
  %     velmora_stop_poll_command('sys/tg_test/1', 'Status')
  %
  %   See also VELMORA_POLL_COMMAND, VELMORA_ATTRIBUTE_HISTORY, VELMORA_LAST_ERROR.
  what = describe(device, 'command', command);
  history = gateway(what, 24, device, command, whole(depth, what));
end
