function out = gateway(what, tag, varargin)
  % One call of the MEX file velmora with command tag TAG; when it fails, an identified error whose
  % message starts with WHAT (the device and the attribute or command), see raise_error. A call whose
  % operation gives no result is made without asking for one.
  if nargout > 0
    out = velmora(int16(tag), varargin{:});
  else
    velmora(int16(tag), varargin{:});
  end
  if velmora(int16(0)) ~= 0
    raise_error(what);
  end
end
