function [info, varargout] = velmora_info(device, varargin)
  %VELMORA_INFO  Identity of a Tango device.
  %   INFO = VELMORA_INFO(DEV) gives a struct with the fields class, server, host, version, doc_url
  %   and type (the device type as the library reports it, a text).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> info = velmora_info('sys/tg_test/1');
  %     >> disp(info.server)
  %     TangoTest/test
  %
  %
  %   See also VELMORA_STATUS, VELMORA_DESCRIPTION, VELMORA_ADMIN_NAME, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    info = velmora_engine('info', device);
  catch err
    raise(err);
  end
end
