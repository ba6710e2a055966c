function [events, lost] = velmora_wait(id, seconds, times)
  %VELMORA_WAIT  Wait for events of a subscription.
  %   EV = VELMORA_WAIT(ID, SECONDS) waits until at least one event of subscription ID has arrived,
  %   or SECONDS have passed (Inf: no limit), then takes every event there as VELMORA_EVENTS does
  %   (a 1-by-0 struct when none came). Ctrl-C ends the wait at once.
  %
  %   [EV, LOST] = VELMORA_WAIT(ID, SECONDS) also gives how many events were dropped.
  %   ... = VELMORA_WAIT(ID, SECONDS, 'posix') gives the times in seconds since 1970 (UTC).
  %
  %   Example:
  %     ev = velmora_wait(id, 5);
  %
  %   See also VELMORA_SUBSCRIBE, VELMORA_EVENTS.
  if nargin < 2 || nargin > 3
    error('velmora:invalid_argument', 'velmora_wait: a subscription and a number of seconds, then ''posix'' for times in seconds');
  end
  if ~isnumeric(seconds) || ~isscalar(seconds) || ~isreal(seconds)
    error('velmora:invalid_argument', 'velmora_wait: the time to wait is a number of seconds');
  end
  if nargin < 3
    [events, lost] = velmora_engine(int16(213), double(id), double(seconds));
  else
    [events, lost] = velmora_engine(int16(213), double(id), double(seconds), times);
  end
end
