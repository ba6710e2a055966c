function ms = velmora_timeout(device)
  %VELMORA_TIMEOUT  Time-out of the calls to a Tango device.
  %   MS = VELMORA_TIMEOUT(DEV) gives the time-out of the calls to device DEV in milliseconds.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     ms = velmora_timeout('sys/tg_test/1')
  %
  %   See also VELMORA_SET_TIMEOUT, VELMORA_LAST_ERROR.
  ms = gateway(describe(device), 21, device);
end
