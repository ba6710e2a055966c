function [name, code] = velmora_source(device)
  %VELMORA_SOURCE  Where the reads of a Tango device are served from.
  %   NAME = VELMORA_SOURCE(DEV) gives 'Device', 'Cache' or 'Cache-Device'; [NAME, CODE] also its
  %   number (0, 1, 2).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     s = velmora_source('sys/tg_test/1')
  %
  %   See also VELMORA_SET_SOURCE, VELMORA_LAST_ERROR.
  s = gateway(describe(device), 23, device);
  name = s.name;
  code = s.value;
end
