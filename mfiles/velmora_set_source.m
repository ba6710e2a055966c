function varargout = velmora_set_source(device, source, varargin)
  %VELMORA_SET_SOURCE  Set where the reads of a Tango device are served from.
  %   VELMORA_SET_SOURCE(DEV, SOURCE) sets the source of the reads of device DEV: 'device' (the
  %   device itself), 'cache' (the polling cache) or 'cache-device' (the cache, then the device), in
  %   any letter case, or 0, 1, 2; until the device is closed.
  %
  %   A failure raises an error with the identifier velmora:<reason>; a source other than these
  %   raises velmora:invalid_argument.
  %
  %   Example:
  %     >> velmora_set_source('sys/tg_test/1', 'device')
  %     >> disp(velmora_source('sys/tg_test/1'))
  %     Device
  %     >> velmora_set_source('sys/tg_test/1', 'cache-device')
  %
  %
  %   See also VELMORA_SOURCE, VELMORA_POLL_ATTRIBUTE, VELMORA_LAST_ERROR.
  check_count(nargin, 2, 2);
  if nargout > 0, check_outputs(nargout, 0); end
  device = name_arg(device, 'the device name');
  % Which numbers are sources (0, 1, 2) is the engine's to judge; here, that it is a whole number.
  if isnumeric(source)
    source = number_arg(source, 'the source', -Inf);
  else
    source = word_arg(source, 'source', 'the source');
  end
  try
    velmora_engine('set_source', device, source);
  catch err
    raise(err);
  end
end
