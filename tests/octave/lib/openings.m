function n = openings(device)
  % How many command list queries the device's black box remembers: each opening of the device by a
  % client makes one, so the count tells whether the gateway opened it again.
  setenv('VELMORA_PEER_DEVICE', device);
  out = peer('print(sum("command_list_query" in line for line in tango.DeviceProxy(DEV).black_box(50)))');
  n = str2double(strtrim(out));
end
