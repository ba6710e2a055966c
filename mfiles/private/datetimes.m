function x = datetimes(x)
  % The times of X (a time, or the time fields of a struct array of items or history entries), given
  % as seconds since 1970, made datetime values in UTC. An item without a time keeps its [].
  if ~isstruct(x)
    x = datetime(x, 'ConvertFrom', 'posixtime', 'TimeZone', 'UTC');
    return;
  end
  for k = 1:numel(x)
    if ~isempty(x(k).time)
      x(k).time = datetime(x(k).time, 'ConvertFrom', 'posixtime', 'TimeZone', 'UTC');
    end
  end
end
