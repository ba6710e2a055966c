function [status, varargout] = velmora_polling_status(device, varargin)
  %VELMORA_POLLING_STATUS  Polling status of a Tango device.
  %   STATUS = VELMORA_POLLING_STATUS(DEV) gives a 1-by-n struct, one element per polled object, with
  %   the fields ob, pp, bd, le, lu, dt (the first six lines the device reports: object, period, buffer
  %   depth, last execution time, last update, deltas) and ex ('no error', or why its last read failed).
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 1000)
  %     >> s = velmora_polling_status('sys/tg_test/1');
  %     >> disp(s(1).ob)
  %     Polled attribute name = double_scalar
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %
  %   See also VELMORA_POLL_ATTRIBUTE, VELMORA_POLL_COMMAND, VELMORA_LAST_ERROR.
  if nargin ~= 1 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 1, 1);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    status = velmora_engine('polling_status', device);
  catch err
    raise(err);
  end
end
