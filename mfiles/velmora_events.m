function [events, lost] = velmora_events(id, times)
  %VELMORA_EVENTS  Events of a subscription that have arrived.
  %   EV = VELMORA_EVENTS(ID) takes every event that has arrived for subscription ID since it was
  %   made or last taken, oldest first, without waiting: a 1-by-n struct with the fields device,
  %   name, kind, value (as VELMORA_READ gives it), quality, time (a date number: the device's time
  %   stamp, or when the event arrived for one that has no value), error ('' or, for an event that
  %   reports a failure — a server gone — its identifier and text) and config (for 'config' events:
  %   the attribute's configuration, as VELMORA_ATTRIBUTE_CONFIG gives it). A data-ready event's
  %   value is its counter. None arrived: a 1-by-0 struct with the fields.
  %
  %   [EV, LOST] = VELMORA_EVENTS(ID) also gives how many events were dropped, the oldest first,
  %   because more arrived than the queue keeps.
  %
  %   ... = VELMORA_EVENTS(ID, 'posix') gives the times in seconds since 1970 (UTC).
  %
  %   Example:
  %     [ev, lost] = velmora_events(id);
  %     plot([ev.time], [ev.value], '.');
  %
  %   See also VELMORA_SUBSCRIBE, VELMORA_WAIT.
  if nargin < 1 || nargin > 2
    error('velmora:invalid_argument', 'velmora_events: a subscription, then ''posix'' for times in seconds');
  end
  if nargin < 2
    [events, lost] = velmora_engine(int16(212), double(id));
  else
    [events, lost] = velmora_engine(int16(212), double(id), times);
  end
end
