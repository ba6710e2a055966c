function text = velmora_status(device)
  %VELMORA_STATUS  Status text of a Tango device.
  %   TEXT = VELMORA_STATUS(DEV) gives the status of device DEV as a char row.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     disp(velmora_status('sys/tg_test/1'))
  %
  %   See also VELMORA_STATE, VELMORA_INFO, VELMORA_LAST_ERROR.
  text = gateway(describe(device), 9, device);
end
