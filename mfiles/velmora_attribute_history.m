function [history, varargout] = velmora_attribute_history(device, attribute, depth, varargin)
  %VELMORA_ATTRIBUTE_HISTORY  Polled history of an attribute of a Tango device.
  %   HISTORY = VELMORA_ATTRIBUTE_HISTORY(DEV, ATTR, DEPTH) gives the last DEPTH readings the device
  %   polled of attribute ATTR, oldest first: a 1-by-n struct with the fields time (a date number,
  %   UTC), value (as VELMORA_READ gives it; [] for a reading that failed), quality (its name) and
  %   error ('' or '<id>: <text>' for a reading that failed). DEPTH is a whole number; the device
  %   gives at most the depth of its polling buffer.
  %
  %   ... = VELMORA_ATTRIBUTE_HISTORY(..., 'posix') gives the times as seconds since 1970; 'datetime'
  %   as datetime values in UTC (MATLAB only); 'datenum' is the default.
  %
  %   A failure raises an error with the identifier velmora:<reason> (velmora:API_AttrNotPolled for an
  %   attribute that is not polled).
  %
  %   Example:
  %     >> velmora_poll_attribute('sys/tg_test/1', 'double_scalar', 500); pause(2)
  %     >> h = velmora_attribute_history('sys/tg_test/1', 'double_scalar', 3);
  %     >> size(h)
  %     ans =
  %        1   3
  %     >> plot([h.time], [h.value], '.-')
  %     >> velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %
  %   See also VELMORA_POLL_ATTRIBUTE, VELMORA_COMMAND_HISTORY, VELMORA_READ, VELMORA_LAST_ERROR.
  check_count(nargin, 3, 4);
  if nargout > 1, check_outputs(nargout, 1); end
  [option, as_datetime] = times_option(varargin{:});
  try
    history = velmora_engine('attribute_history_items', name_arg(device, 'the device name'), name_arg(attribute, 'the attribute name'), ...
                             number_arg(depth, 'the depth', 0), option{:});
  catch err
    raise(err);
  end
  if as_datetime, history = datetimes(history); end
end
