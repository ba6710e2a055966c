function refuse(reason, varargin)
  % Raises the error velmora:REASON, message "<function>: sprintf(VARARGIN{:})", for a call a
  % function refuses itself before the engine is asked (<function> the velmora_ function the user
  % called, where the error's stack starts: see caller_stack). velmora_last_error then gives this
  % refusal as a one-entry stack until the engine's next call.
  stack = caller_stack();
  origin = 'velmora';
  if ~isempty(stack), origin = stack(1).name; end
  message = [origin ': ' sprintf(varargin{:})];
  last_stack(struct('reason', reason, 'desc', message, 'origin', origin, 'severity', 1, ...
                    'severity_str', 'Error'));
  % The engine keeps the stack of its last call, which velmora_last_error shows. A tag that no build
  % has fails there without raising and leaves one entry that none of the functions' calls can: it
  % marks this refusal as the last failure, and the engine's next call, failed or not, unmarks it.
  % The common path pays nothing for it.
  velmora_engine(int16(-3));
  error(struct('message', message, 'identifier', ['velmora:' reason], 'stack', stack));
end
