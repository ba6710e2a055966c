function [v, varargout] = velmora_version(varargin)
  %VELMORA_VERSION  Versions of the gateway and of its Tango interface.
  %   V = VELMORA_VERSION() gives a struct with the fields gateway (the version of the MEX files) and
  %   interface (the version of their Tango interface), both char rows.
  %
  %   Example:
  %     >> v = velmora_version();
  %     >> disp(v.gateway)
  %     1.1.0
  %
  %
  %   See also VELMORA, VELMORA_LAST_ERROR.
  check_count(nargin, 0, 0);
  if nargout > 1, check_outputs(nargout, 1); end
  v = struct('gateway', velmora_engine('version'), 'interface', velmora_engine('tango_version'));
end
