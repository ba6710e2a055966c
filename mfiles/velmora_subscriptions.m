function [s, varargout] = velmora_subscriptions(varargin)
  %VELMORA_SUBSCRIPTIONS  The subscriptions to events that are open.
  %   S = VELMORA_SUBSCRIPTIONS() gives a 1-by-n struct with the fields id, device, name (the
  %   attribute), kind and queue (how many events it keeps), one per open subscription.
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 100)
  %     >> id = velmora_subscribe('sys/tg_test/1', 'double_scalar', 'periodic');
  %     >> s = velmora_subscriptions();
  %     >> disp(s(end).kind)
  %     periodic
  %     >> for k = 1:numel(s), velmora_unsubscribe(s(k).id); end
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %
  %   See also VELMORA_SUBSCRIBE, VELMORA_UNSUBSCRIBE.
  if nargin > 0, check_count(nargin, 0, 0); end
  if nargout > 1, check_outputs(nargout, 1); end
  try
    s = velmora_engine('subscriptions');
  catch err
    raise(err);
  end
end
