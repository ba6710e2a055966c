function [name, varargout] = velmora_admin_name(device, varargin)
  %VELMORA_ADMIN_NAME  Name of the administration device of a Tango device.
  %   NAME = VELMORA_ADMIN_NAME(DEV) gives the name of the administration device of the server of
  %   device DEV.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> disp(velmora_admin_name('sys/tg_test/1'))
  %     dserver/TangoTest/test
  %
  %
  %   See also VELMORA_INFO, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    name = velmora_engine('admin_name', device);
  catch err
    raise(err);
  end
end
