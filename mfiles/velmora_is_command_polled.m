function polled = velmora_is_command_polled(device, command)
  %VELMORA_IS_COMMAND_POLLED  Whether a command of a Tango device is polled.
  %   POLLED = VELMORA_IS_COMMAND_POLLED(DEV, NAME) is true when the device polls command NAME (false for a
  %   name it does not have).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     p = velmora_is_command_polled('sys/tg_test/1', 'Status')
  %
  %   See also VELMORA_POLL_COMMAND, VELMORA_COMMAND_POLL_PERIOD, VELMORA_LAST_ERROR.
  polled = gateway(describe(device, 'command', command), 28, device, command);
end
