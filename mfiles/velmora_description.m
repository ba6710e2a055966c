function text = velmora_description(device)
  %VELMORA_DESCRIPTION  Description of a Tango device.
  %   TEXT = VELMORA_DESCRIPTION(DEV) gives the description of device DEV as a char row.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     disp(velmora_description('sys/tg_test/1'))
  %
  %   See also VELMORA_INFO, VELMORA_STATUS, VELMORA_LAST_ERROR.
  text = gateway(describe(device), 13, device);
end
