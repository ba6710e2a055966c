function varargout = velmora_close(device, varargin)
  %VELMORA_CLOSE  Close a Tango device.
  %   VELMORA_CLOSE(DEV) forgets device DEV: its proxy, lists and settings (time-out, source) go. The
  %   next use opens it again. Closing a device that is not open does nothing. VELMORA_CLOSE('*')
  %   closes every device the functions opened.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_set_timeout('sys/tg_test/1', 500)
  %     >> velmora_close('sys/tg_test/1')
  %     >> ms = velmora_timeout('sys/tg_test/1')
  %     ms = 3000
  %
  %
  %   See also VELMORA_OPEN, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 0 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 0);
    device = name_arg(device, 'the device name');
  end
  try
    velmora_engine('close_device', device);
  catch err
    raise(err);
  end
end
