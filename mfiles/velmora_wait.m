function [events, lost, varargout] = velmora_wait(id, seconds, varargin)
  %VELMORA_WAIT  Wait for events of a subscription.
  %   EV = VELMORA_WAIT(ID, SECONDS) waits until at least one event of subscription ID has arrived,
  %   or SECONDS have passed (Inf: no limit), then takes every event there as VELMORA_EVENTS does
  %   (a 1-by-0 struct when none came). Ctrl-C ends the wait at once.
  %
  %   [EV, LOST] = VELMORA_WAIT(ID, SECONDS) also gives how many events were dropped.
  %   ... = VELMORA_WAIT(ID, SECONDS, 'posix') gives the times in seconds since 1970 (UTC); 'datetime'
  %   as datetime values in UTC (MATLAB only); 'datenum' is the default.
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 100)
  %     >> id = velmora_subscribe('sys/tg_test/1', 'double_scalar', 'periodic');
  %     >> [ev, lost] = velmora_wait(id, 5);
  %     >> disp(ev(1).kind)
  %     periodic
  %     >> velmora_unsubscribe(id)
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %
  %   See also VELMORA_SUBSCRIBE, VELMORA_EVENTS.
  if nargin < 2 || nargin > 3, check_count(nargin, 2, 3); end
  if nargout > 2, check_outputs(nargout, 2); end
  [option, as_datetime] = times_option(varargin{:});
  args = {number_arg(id, 'the subscription', 1), number_arg(seconds, 'the time to wait', 0, 's'), option{:}};
  try
    [events, lost] = velmora_engine('wait_events', args{:});
  catch err
    raise(err);
  end
  if as_datetime, events = datetimes(events); end
end
