function [version, varargout] = velmora_idl_version(device, varargin)
  %VELMORA_IDL_VERSION  IDL version of the interface of a Tango device.
  %   VERSION = VELMORA_IDL_VERSION(DEV) gives the version of the CORBA interface the device speaks.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> v = velmora_idl_version('sys/tg_test/1')
  %     v = 5
  %
  %
  %   See also VELMORA_INFO, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    version = velmora_engine('get_idl_version', device);
  catch err
    raise(err);
  end
end
