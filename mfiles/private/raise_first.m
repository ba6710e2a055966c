function raise_first(r)
  % The first failure of a call on many devices (R, one entry per device with its error), raised
  % when the caller asked for no result: a failure is not passed over in silence.
  for k = 1:numel(r)
    if ~isempty(r(k).error)
      [id, rest] = strtok(r(k).error, ':');
      refuse(id, '%s (%d of %d devices failed): %s', r(k).device, sum(~cellfun('isempty', {r.error})), ...
             numel(r), strtrim(rest(2:end)));
    end
  end
end
