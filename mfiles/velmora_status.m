function [text, varargout] = velmora_status(device, varargin)
  %VELMORA_STATUS  Status text of a Tango device.
  %   TEXT = VELMORA_STATUS(DEV) gives the status of device DEV as a char row.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> disp(velmora_status('sys/tg_test/1'))
  %     The device is in RUNNING state.
  %
  %
  %   See also VELMORA_STATE, VELMORA_INFO, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    text = velmora_engine('status', device);
  catch err
    raise(err);
  end
end
