function varargout = velmora_unsubscribe(id, varargin)
  %VELMORA_UNSUBSCRIBE  End a subscription to events.
  %   VELMORA_UNSUBSCRIBE(ID) ends subscription ID: no more of its events arrive, and those not taken
  %   are dropped. Closing the device (VELMORA_CLOSE), clearing the functions' MEX file and leaving
  %   MATLAB or Octave end every subscription too.
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 100)
  %     >> id = velmora_subscribe('sys/tg_test/1', 'double_scalar', 'periodic');
  %     >> velmora_unsubscribe(id)
  %     >> numel(velmora_subscriptions())
  %     ans = 0
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %
  %   See also VELMORA_SUBSCRIBE, VELMORA_SUBSCRIPTIONS.
  if nargin ~= 1, check_count(nargin, 1, 1); end
  if nargout > 0, check_outputs(nargout, 0); end
  try
    velmora_engine('unsubscribe', number_arg(id, 'the subscription', 1));
  catch err
    raise(err);
  end
end
