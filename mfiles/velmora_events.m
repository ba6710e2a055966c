function [events, lost, varargout] = velmora_events(id, varargin)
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
  %   ... = VELMORA_EVENTS(ID, 'posix') gives the times in seconds since 1970 (UTC); 'datetime' as
  %   datetime values in UTC (MATLAB only); 'datenum' is the default.
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 100)
  %     >> id = velmora_subscribe('sys/tg_test/1', 'double_scalar', 'periodic');
  %     >> pause(2)
  %     >> [ev, lost] = velmora_events(id);
  %     >> disp(ev(1).kind)
  %     periodic
  %     >> plot([ev.time], [ev.value], '.')
  %     >> velmora_unsubscribe(id)
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %
  %   See also VELMORA_SUBSCRIBE, VELMORA_WAIT.
  if nargin == 1 && nargout < 3
    % Taking what arrived is what a loop does over and over: the engine checks the number itself
    % (a double), and what it refuses is refused below by name, or taken there as a double.
    try
      [events, lost] = velmora_engine('events', id);
      return;
    catch err
      if ~strcmp(err.identifier, 'velmora:invalid_argument'), raise(err); end
    end
  end
  check_count(nargin, 1, 2);
  check_outputs(nargout, 2);
  [option, as_datetime] = times_option(varargin{:});
  try
    [events, lost] = velmora_engine('events', number_arg(id, 'the subscription', 1), option{:});
  catch err
    raise(err);
  end
  if as_datetime, events = datetimes(events); end
end
