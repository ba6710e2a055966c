function names = velmora_attributes(device)
  %VELMORA_ATTRIBUTES  Attribute names of a Tango device.
  %   NAMES = VELMORA_ATTRIBUTES(DEV) gives the names of the attributes of device DEV as a 1-by-n
  %   cell of char rows, as the device answers now.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     names = velmora_attributes('sys/tg_test/1')
  %
  %   See also VELMORA_READ, VELMORA_ATTRIBUTE_CONFIG, VELMORA_LAST_ERROR.
  names = gateway(describe(device), 25, device);
end
