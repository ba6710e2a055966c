function [s, varargout] = velmora_subscriptions(varargin)
  %VELMORA_SUBSCRIPTIONS  The subscriptions to events that are open.
  %   S = VELMORA_SUBSCRIPTIONS() gives a 1-by-n struct with the fields id, device, name (the
  %   attribute), kind and queue (how many events it keeps), one per open subscription.
  %
  %   Example:
  %     s = velmora_subscriptions();
  %     for k = 1:numel(s), velmora_unsubscribe(s(k).id); end
  %
  %   See also VELMORA_SUBSCRIBE, VELMORA_UNSUBSCRIBE.
  if nargin > 0, check_count(nargin, 0, 0); end
  if nargout > 1, check_outputs(nargout, 1); end
  try
    s = velmora_engine(int16(215));
  catch err
    raise(err);
  end
end
