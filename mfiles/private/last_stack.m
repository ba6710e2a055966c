function s = last_stack(s)
  % The stack of the last refusal of the functions themselves (see refuse): last_stack(s) keeps S,
  % last_stack() gives what was kept (a 1-by-0 struct before any).
  persistent kept
  if nargin > 0
    kept = s;
  elseif isempty(kept)
    s = reshape(struct('reason', {}, 'desc', {}, 'origin', {}, 'severity', {}, 'severity_str', {}), 1, 0);
  else
    s = kept;
  end
end
