function [id, varargout] = velmora_subscribe(device, attribute, kind, queue, varargin)
  %VELMORA_SUBSCRIBE  Subscribe to events of an attribute of a Tango device.
  %   ID = VELMORA_SUBSCRIBE(DEV, ATTR, KIND) subscribes to the events of kind KIND of attribute ATTR
  %   of device DEV: 'change', 'periodic', 'archive', 'user', 'config' (its configuration) or
  %   'data_ready'. The events are kept (the last 100) until VELMORA_EVENTS or VELMORA_WAIT takes them;
  %   ID names the subscription.
  %
  %   ID = VELMORA_SUBSCRIBE(DEV, ATTR, KIND, QUEUE) keeps the last QUEUE events (a whole number
  %   above 0); older ones are dropped, and counted, when more arrive before they are taken.
  %
  %   Change, periodic and archive events need the attribute polled (VELMORA_POLL_ATTRIBUTE) or
  %   pushed by the device, change and archive events criteria on the device; a subscription the
  %   device refuses raises its error (velmora:API_AttributePollingNotStarted,
  %   velmora:API_EventPropertiesNotSet) and leaves nothing behind. A change subscription receives
  %   the value at once, as its first event.
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 100)
  %     >> id = velmora_subscribe('sys/tg_test/1', 'double_scalar', 'periodic');
  %     >> ev = velmora_wait(id, 3);
  %     >> disp(ev(1).name)
  %     double_scalar
  %     >> velmora_unsubscribe(id)
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %
  %   See also VELMORA_EVENTS, VELMORA_WAIT, VELMORA_UNSUBSCRIBE, VELMORA_SUBSCRIPTIONS.
  if nargin < 3 || nargin > 4, check_count(nargin, 3, 4); end
  if nargout > 1, check_outputs(nargout, 1); end
  args = {name_arg(device, 'the device name'), name_arg(attribute, 'the attribute name'), ...
          word_arg(kind, 'event', 'the kind of event')};
  if nargin > 3, args{4} = number_arg(queue, 'the size of the queue', 1); end
  try
    id = velmora_engine('subscribe', args{:});
  catch err
    raise(err);
  end
end
