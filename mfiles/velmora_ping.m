function us = velmora_ping(device)
  %VELMORA_PING  Round trip to a Tango device.
  %   US = VELMORA_PING(DEV) asks device DEV to answer and gives the time it took, in microseconds.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     us = velmora_ping('sys/tg_test/1')
  %
  %   See also VELMORA_STATUS, VELMORA_OPEN, VELMORA_LAST_ERROR.
  us = gateway(describe(device), 10, device);
end
