function velmora_set_timeout(device, ms)
  %VELMORA_SET_TIMEOUT  Set the time-out of the calls to a Tango device.
  %   VELMORA_SET_TIMEOUT(DEV, MS) sets the time-out of the calls to device DEV to MS milliseconds
  %   (truncated to a whole number), until the device is closed.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_set_timeout('sys/tg_test/1', 5000)
  %
  %   See also VELMORA_TIMEOUT, VELMORA_CLOSE, VELMORA_LAST_ERROR.
  what = describe(device);
  gateway(what, 20, device, whole(ms, what));
end
