function n = openings(device, since)
  % Whether the gateway opened a device again, from the device's black box: each opening makes one
  % command list query. openings(device) gives a mark (the newest entry now); openings(device, mark)
  % the number of command list queries newer than the mark. (A count of all the entries would stop
  % moving once the box, 50 entries, is full of them.)
  setenv('VELMORA_PEER_DEVICE', device);
  if nargin < 2
    n = strtrim(peer('print(tango.DeviceProxy(DEV).black_box(1)[0])'));
    return;
  end
  setenv('VELMORA_PEER_MARK', since);
  out = peer(strjoin({
    'import os'
    'mark = os.environ["VELMORA_PEER_MARK"]'
    'n = 0'
    'for line in tango.DeviceProxy(DEV).black_box(50):'
    '    if line.strip() == mark: break'
    '    n += "command_list_query" in line'
    'print(n)'}, "\n"));
  n = str2double(strtrim(out));
end
