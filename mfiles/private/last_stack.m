function s = last_stack(s)
  % The stack of the last failure the named functions raised: last_stack(s) keeps S, last_stack()
  % gives what was kept (a 1-by-0 struct before any failure).
  persistent kept
  if nargin > 0
    kept = s;
  elseif isempty(kept)
    s = struct('reason', {}, 'desc', {}, 'origin', {}, 'severity', {}, 'severity_str', {});
    s = reshape(s, 1, 0);
  else
    s = kept;
  end
end
