function velmora_close(device)
  %VELMORA_CLOSE  Close a Tango device.
  %   VELMORA_CLOSE(DEV) forgets device DEV: its proxy, lists and settings (time-out, source) go. The
  %   next use opens it again. Closing a device that is not open does nothing.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_close('sys/tg_test/1')
  %
  %   See also VELMORA_OPEN, VELMORA_LAST_ERROR.
  gateway(describe(device), 3, device);
end
