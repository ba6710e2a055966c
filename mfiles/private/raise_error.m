function raise_error(what)
  % Raises the error of the gateway's last failure: identifier velmora:<innermost reason> and the
  % message WHAT: <innermost description>. The whole stack stays available from velmora_last_error.
  s = velmora(int16(1));
  last_stack(s);
  if isempty(s)
    error('velmora:failed', '%s: the call failed', what);
  end
  error(['velmora:' error_id(s(1))], '%s: %s', what, s(1).desc);
end
