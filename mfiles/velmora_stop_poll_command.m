function velmora_stop_poll_command(device, command)
  %VELMORA_STOP_POLL_COMMAND  Stop polling a command of a Tango device.
  %   VELMORA_STOP_POLL_COMMAND(DEV, NAME) stops the polling of command NAME.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_stop_poll_command('sys/tg_test/1', 'Status')
  %
  %   See also VELMORA_POLL_COMMAND, VELMORA_LAST_ERROR.
  gateway(describe(device, 'command', command), 32, device, command);
end
