function [name, code, varargout] = velmora_source(device, varargin)
  %VELMORA_SOURCE  Where the reads of a Tango device are served from.
  %   NAME = VELMORA_SOURCE(DEV) gives 'Device', 'Cache' or 'Cache-Device'; [NAME, CODE] also its
  %   number (0, 1, 2).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> [name, code] = velmora_source('sys/tg_test/1')
  %     name = Cache-Device
  %     code = 2
  %
  %
  %   See also VELMORA_SET_SOURCE, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 2 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 2);
    device = name_arg(device, 'the device name');
  end
  try
    s = velmora_engine('get_source', device);
  catch err
    raise(err);
  end
  name = s.name;
  code = s.value;
end
