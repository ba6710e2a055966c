function varargout = velmora_open(device, varargin)
  %VELMORA_OPEN  Open a Tango device.
  %   VELMORA_OPEN(DEV) opens device DEV: makes its proxy and reads its command and attribute lists.
  %   Every velmora_ function opens the device it names on first use; open it beforehand to find out
  %   early whether it can be reached. Opening an open device does nothing.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_open('sys/tg_test/1')
  %
  %
  %   See also VELMORA_CLOSE, VELMORA_PING, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 0 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 0);
    device = name_arg(device, 'the device name');
  end
  try
    velmora_engine('open_device', device);
  catch err
    raise(err);
  end
end
